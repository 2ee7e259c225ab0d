// Writes the tips of several topic files as one source, the topics taken in turn (a tip of
// the first, one of the second, ...), so that a walk through the library built from it never
// gives one subject day after day. Part of the build, not of the product.
//   interleave_topics OUTPUT TOPIC...
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The tips of a topic file: the text between lines holding only %.
std::vector<std::string> TipsOf(const char* path) {
  std::ifstream in(path);
  std::vector<std::string> tips(1);
  for (std::string line; std::getline(in, line);) {
    if (line == "%") {
      tips.emplace_back();
      continue;
    }
    tips.back() += line + "\n";
  }
  if (tips.back().empty()) tips.pop_back();
  return tips;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: interleave_topics OUTPUT TOPIC...\n";
    return 2;
  }
  std::vector<std::vector<std::string>> topics;
  std::size_t most = 0;
  for (int i = 2; i < argc; ++i) {
    topics.push_back(TipsOf(argv[i]));
    if (topics.back().empty()) {
      std::cerr << "interleave_topics: no tips in " << argv[i] << "\n";
      return 1;
    }
    most = std::max(most, topics.back().size());
  }
  std::ofstream out(argv[1]);
  bool first = true;
  for (std::size_t round = 0; round < most; ++round)
    for (const std::vector<std::string>& tips : topics) {
      if (round >= tips.size()) continue;
      out << (first ? "" : "%\n") << tips[round];
      first = false;
    }
  return out.flush() ? 0 : 1;
}
