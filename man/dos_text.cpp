// Writes a UTF-8 text as a DOS text file, as the program writes its own: code page 437, each
// character that it lacks transliterated as typed text is (œ → "oe", ‐ → "-"), lines ended by
// CR LF, no control code in them. The build makes KAVO.DOC with it from the French manual page
// laid out by groff.
//   kavo_dos_text INPUT OUTPUT
#include <fstream>
#include <iostream>
#include <string>

#include "text/cp437.h"
#include "text/transliteration.h"

namespace {

// One line in CP437. The bullet of the lists, which CP437 has only as the control code 07h, is
// its bullet operator ∙; what has no look-alike is left out.
std::string dosLine(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = kavo::nextCodePoint(utf8, i);
    if (c == U'•') {
      out += *kavo::codePointToCp437(U'∙');
    } else if (auto typed = kavo::typedAsCp437(c)) {
      out += *typed;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kavo_dos_text INPUT OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (!in || !out) {
    std::cerr << "kavo_dos_text: cannot open " << (in ? argv[2] : argv[1]) << '\n';
    return 1;
  }
  std::string line;
  while (std::getline(in, line)) out << dosLine(line) << "\r\n";
  out.close();
  if (in.bad() || !out) {
    std::cerr << "kavo_dos_text: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
