// The threads of the pool that big tables are walked, drawn and read on, started at once.
//
// The pool starts its threads the first time it has work for them, and a thread that cannot
// start then (its stack finds no address space left, as under a tight memory limit once a big
// table is in) ends the program from inside the pool, where nothing can catch it. Started
// before any table, the threads take their room while there is room, and keep it.
#pragma once

namespace lumivex {

// Hands the pool one short task per thread it may run, each waiting (at most a tenth of a
// second) until all have begun, so that every worker thread is started before this returns.
// Safe to call more than once; a thread that cannot start here leaves the pool smaller, as the
// pool itself allows, rather than failing later.
void StartWorkerThreads();

}  // namespace lumivex
