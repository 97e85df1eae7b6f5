// A French user's number settings for as long as the guard lives: the C library's locale
// fr_FR.UTF-8 (a decimal comma for printf and strtod) where the machine has it, and always a
// C++ global locale whose numbers use a comma and group thousands by threes, as a French one
// does. Both are put back as they were when the guard ends.
#pragma once

#include <clocale>
#include <locale>
#include <string>

namespace lumivex::test_support {

class TFrenchLocale {
 public:
  TFrenchLocale()
      : savedC_(std::setlocale(LC_ALL, nullptr)),
        savedCpp_(std::locale::global(std::locale(std::locale::classic(), new TCommaNumbers))),
        cIsFrench_(std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr) {}
  ~TFrenchLocale() {
    std::setlocale(LC_ALL, savedC_.c_str());
    std::locale::global(savedCpp_);
  }
  TFrenchLocale(const TFrenchLocale&) = delete;
  TFrenchLocale& operator=(const TFrenchLocale&) = delete;

  // False where fr_FR.UTF-8 is not installed: then only the C++ locale changed.
  bool CIsFrench() const { return cIsFrench_; }
  // For a test's record: which of the two changed.
  const char* Description() const {
    return cIsFrench_ ? "fr_FR.UTF-8" : "not installed; only the C++ locale changed";
  }

 private:
  struct TCommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return ' '; }
    std::string do_grouping() const override { return "\3"; }
  };

  std::string savedC_;
  std::locale savedCpp_;
  bool cIsFrench_;
};

}  // namespace lumivex::test_support
