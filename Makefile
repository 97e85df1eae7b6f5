# The two front doors: `make run` and `make test`. Each installs what is missing first, and only
# what it needs (tools/install-deps.sh names the sizes); each builds in a folder of its own, so
# the viewer alone never needs a test framework.
RUN_BUILD   ?= build-run
BUILD       ?= build
BENCH_BUILD ?= build-bench
ASAN_BUILD  ?= build-sanitize
FUZZ_BUILD  ?= build-fuzz
JOBS        ?= $(shell nproc)
PREFIX      ?= /usr/local
FUZZ_SECONDS ?= 60

GENERATOR   = -G Ninja
CMAKE_FLAGS = $(GENERATOR) -DCMAKE_BUILD_TYPE=Release
# Warnings stop the project's own builds (tests, sanitizers, benchmarks, fuzzing, CI) but not a
# user's `make`, `make install` or `make package`. Every configure line names the option, so a
# folder configured by one command and reused by another never keeps the other's choice.
WERROR      = -DLUMIVEX_WERROR=ON
NO_WERROR   = -DLUMIVEX_WERROR=OFF
VIEWER_ONLY = -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=OFF $(NO_WERROR)
WITH_TESTS  = -DLUMIVEX_TESTS=ON -DLUMIVEX_BENCH=OFF $(WERROR)

.PHONY: all viewer run test build bench sanitize fuzz e2e screenshot package install uninstall clean \
        format-check

# `make`: the viewer alone, the build that `make install` installs.
all: viewer

viewer:
	@./tools/install-deps.sh run
	@cmake -S . -B $(RUN_BUILD) $(CMAKE_FLAGS) $(VIEWER_ONLY) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(RUN_BUILD) -j $(JOBS)

run: viewer
	$(RUN_BUILD)/app/lumivex3d

# The viewer and its whole test suite.
build:
	@./tools/install-deps.sh test
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) $(WITH_TESTS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every tracked C++ file as clang-format-14 (the version CI has) would write it.
format-check:
	@./tools/install-deps.sh test
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

# The benchmarks build in their own folder; the lines below name it $(BUILD) for them.
bench: BUILD = $(BENCH_BUILD)
bench:
	@./tools/install-deps.sh bench
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DLUMIVEX_TESTS=OFF -DLUMIVEX_BENCH=ON $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/bench_render
	$(BUILD)/bench/bench_objfile
	$(BUILD)/bench/bench_pointfiles
	$(BUILD)/bench/bench_scene
	$(BUILD)/bench/bench_formula

sanitize:
	@./tools/install-deps.sh test
	@cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_SANITIZE=ON \
	  $(WITH_TESTS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target for FUZZ_SECONDS, growing a working copy of the seed corpus; crashes land in
# fuzz/crashes-new/ (move them to fuzz/crashes/<target>/ so the suite replays them).
fuzz:
	@./tools/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DLUMIVEX_FUZZ=ON $(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p fuzz/crashes-new
	@for t in objfile draw pointtext ply pcd formula; do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t && cp -n fuzz/corpus/$$t/* $(FUZZ_BUILD)/corpus/$$t/ 2>/dev/null; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  dict=; [ -f fuzz/$$t.dict ] && dict=-dict=fuzz/$$t.dict; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=4096 \
	    -artifact_prefix=fuzz/crashes-new/$$t- -print_final_stats=1 $$dict $(FUZZ_BUILD)/corpus/$$t || exit 1; \
	done

# The Debian package of the viewer, lumivex3d_<version>_amd64.deb, into this folder.
package:
	@./tools/install-deps.sh package
	@$(MAKE) --no-print-directory viewer
	@rm -rf $(RUN_BUILD)/package
	@cpack --config $(RUN_BUILD)/CPackConfig.cmake -B $(RUN_BUILD)/package >/dev/null
	@cp $(RUN_BUILD)/package/*.deb .
	@ls $(RUN_BUILD)/package/*.deb | xargs -n1 basename

# Installs the finished `make` build without building anything, so that `sudo make install`
# leaves no file of root's in the build; `make uninstall` removes what that install wrote.
install:
	@./tools/install.sh install $(RUN_BUILD) $(PREFIX)

uninstall:
	@./tools/install.sh uninstall $(RUN_BUILD) $(PREFIX)

# The real binary in a private Xvfb display, driven by real X input.
e2e: build
	ctest --test-dir $(BUILD) --output-on-failure -R '^E2E\.'

# Renders the window under Xvfb into docs/ for the README.
screenshot: build
	python3 tests/e2e/screenshots.py $(BUILD) docs

clean:
	rm -rf $(RUN_BUILD) $(BUILD) $(BENCH_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
