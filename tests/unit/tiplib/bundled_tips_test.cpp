// The bundled library checked, not trusted: every tip builds with no warning, no two tips
// say much the same, the program each one names is there where its package is installed
// (and the option it teaches in the program's own help), and the built library takes the
// topics in turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sample_library.h"
#include "test_support.h"
#include "tip_source.h"
#include "tiplib_run.h"

namespace tipview {
namespace {

const char* const kTopics[] = {"shell",   "files", "text",     "processes", "permissions",
                               "network", "git",   "terminal", "editors",   "system"};

std::string TopicPath(const std::string& topic) {
  return std::string(TIPVIEW_TIPS_DIR) + "/topics/" + topic + ".txt";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words of a tip, in lower case, of four letters or more and not among the commonest:
// what two tips would share if they said the same thing.
std::set<std::string> WordsOf(const SourceTip& tip) {
  static const std::set<std::string> kCommon = {
      "with",  "that",   "this", "from",  "file",   "files",   "line",     "lines",   "prints",
      "shows", "what",   "your", "each",  "them",   "they",    "where",    "into",    "when",
      "only",  "then",   "more", "than",  "there",  "their",   "which",    "have",    "does",
      "make",  "makes",  "same", "other", "also",   "command", "commands", "name",    "names",
      "list",  "lists",  "runs", "bash",  "before", "after",   "folder",   "folders", "every",
      "back",  "cursor", "just", "here"};
  std::set<std::string> words;
  for (const std::string& line : tip) {
    std::string word;
    for (const char c : line + " ") {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word += static_cast<char>(c | 0x20);
      } else {
        if (word.size() >= 4 && !kCommon.count(word)) words.insert(word);
        word.clear();
      }
    }
  }
  return words;
}

// What a command prints, standard error too, within a few seconds.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* out = popen(("timeout 5 " + command + " 2>&1 </dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    pclose(out);
  }
  return text;
}

// Every topic builds with not a word said but the count: no word cut at 25 characters, no
// character given another form, nothing that does not fit a page.
TEST(BundledTips, EveryTopicBuildsWithoutAWarning) {
  testing::TempDir dir;
  std::size_t tips = 0;
  for (const char* topic : kTopics) {
    const testing::TiplibOutput built = testing::Tiplib({"build", TopicPath(topic), "-o", "t.ran"});
    EXPECT_EQ(built.status, 0) << topic << "\n" << built.err;
    const ParseResult parsed = ParseTipSource(ReadAll(TopicPath(topic)));
    EXPECT_EQ(built.err, "tiplib: wrote " + std::to_string(parsed.tips.size()) + " tips to t.ran\n")
        << topic;
    tips += parsed.tips.size();
  }
  EXPECT_GE(tips, 365u) << "a year of tips";
}

// No two tips share most of their words, across every topic.
TEST(BundledTips, NoTwoTipsSayTheSame) {
  std::vector<std::pair<std::string, std::set<std::string>>> all;
  for (const char* topic : kTopics) {
    const ParseResult parsed = ParseTipSource(ReadAll(TopicPath(topic)));
    for (std::size_t i = 0; i < parsed.tips.size(); ++i)
      all.emplace_back(std::string(topic) + " " + std::to_string(i + 1), WordsOf(parsed.tips[i]));
  }
  for (std::size_t a = 0; a < all.size(); ++a)
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      std::size_t shared = 0;
      for (const std::string& word : all[a].second) shared += all[b].second.count(word);
      const std::size_t fewer = std::min(all[a].second.size(), all[b].second.size());
      // Most: two thirds of the shorter tip's words, and enough of them to be a thought.
      EXPECT_FALSE(shared >= 4 && shared * 3 >= fewer * 2)
          << all[a].first << " and " << all[b].first << " share " << shared << " of " << fewer
          << " words";
    }
}

// subjects.tsv names each tip's program, where it teaches one the option, and the Debian
// package: the program answers to command -v wherever its package is installed, and the
// option is in its help or its manual.
TEST(BundledTips, EachTipsProgramAndOptionAreReal) {
  std::map<std::string, std::size_t> counted;
  for (const char* topic : kTopics)
    counted[topic] = ParseTipSource(ReadAll(TopicPath(topic))).tips.size();
  std::ifstream table(std::string(TIPVIEW_TIPS_DIR) + "/topics/subjects.tsv");
  std::map<std::string, std::size_t> rows;
  std::map<std::string, bool> installed_, found_;  // asked once each
  std::size_t checked = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string topic, number, program, option, package;
    std::getline(fields, topic, '\t');
    std::getline(fields, number, '\t');
    std::getline(fields, program, '\t');
    std::getline(fields, option, '\t');
    std::getline(fields, package, '\t');
    ++rows[topic];
    EXPECT_EQ(std::to_string(rows[topic]), number) << line << ": rows in order, one a tip";
    // Where the package that ships the program is installed, the program is there: a name
    // mistyped in a tip's row is caught wherever its package is.
    if (!installed_.count(package))
      installed_[package] =
          Output("dpkg-query -W -f='${Status}' " + package).find("ok installed") !=
          std::string::npos;
    const bool installed = installed_[package];
    const std::string command = program.substr(0, program.find(' '));
    if (!found_.count(command))
      found_[command] = !Output("bash -c 'command -v " + command + "'").empty();
    const bool found = found_[command];
    if (installed) {
      EXPECT_TRUE(found) << line << ": " << package << " is installed, " << command
                         << " is not there";
    }
    if (!found) continue;  // not installed here
    ++checked;
    if (option == "-") continue;
    // A subcommand's help for git add -p; the program's own otherwise, else its manual.
    const std::string help = program.find(' ') != std::string::npos ? Output(program + " -h")
                                                                    : Output(program + " --help");
    if (help.find(option) != std::string::npos) continue;
    // A machine without manual pages (a slim image) has nothing more to check it against.
    if (Output("man -w " + command).find('/') == std::string::npos) continue;
    EXPECT_NE(Output("man " + command).find(option), std::string::npos)
        << line << ": " << option << " is in neither its help nor its manual";
  }
  for (const auto& [topic, tips] : counted) EXPECT_EQ(rows[topic], tips) << topic << ": rows";
  EXPECT_GT(checked, 50u) << "programs checked";
}

// The built library takes the topics in turn: no more than one neighbour in five shares its
// topic, so a walk a day through it changes subject every day.
TEST(BundledTips, TheLibraryTakesTheTopicsInTurn) {
  std::map<std::vector<std::string>, std::string> topic_of;
  std::size_t tips = 0;
  for (const char* topic : kTopics)
    for (const SourceTip& tip : ParseTipSource(ReadAll(TopicPath(topic))).tips) {
      topic_of[tip] = topic;
      ++tips;
    }
  const ParseResult bundled = ParseTipSource(SampleLibrarySource());
  ASSERT_EQ(bundled.tips.size(), tips) << "every topic's every tip, once";
  std::size_t same = 0;
  for (std::size_t i = 1; i < bundled.tips.size(); ++i) {
    ASSERT_TRUE(topic_of.count(bundled.tips[i])) << "tip " << i + 1 << " of no topic";
    same += topic_of[bundled.tips[i]] == topic_of[bundled.tips[i - 1]];
  }
  EXPECT_LE(same * 5, bundled.tips.size() - 1);
}

}  // namespace
}  // namespace tipview
