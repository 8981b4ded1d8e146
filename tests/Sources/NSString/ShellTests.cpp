/*
 * Checks quoting a path for a shell and splitting shell text back into paths, including that
 * splitting undoes quoting. Beyond the quoting rules, the tests require that nothing in the text
 * is expanded or run, that the user's start-up files add no paths, and that long output is
 * complete.
 */
#include "Sources/NSString/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace NSString {
namespace {

TEST(ShellTest, ShellFilePathQuotesForAPosixShell) {
  EXPECT_EQ(shellFilePath(""), "''");
  EXPECT_EQ(shellFilePath("/My Folder/a b"), "'/My Folder/a b'");
  // A single quote cannot stand inside single quotes, so the quoted run is closed, an escaped
  // quote follows and a new run opens. The doubled backslash is one backslash in the result.
  EXPECT_EQ(shellFilePath("it's"), "'it'\\''s'");
  EXPECT_EQ(shellFilePath("$HOME `x`"), "'$HOME `x`'");
}

struct SplitCase {
  std::string text;
  std::vector<std::string> paths;
};

TEST(ShellTest, ParseFilePathsSplitsByTheShellsQuotingRules) {
  // A line break separates paths even inside quotes, while a quoted space does not.
  const SplitCase cases[] = {
      {"'/a b/c' '/d e'", {"/a b/c", "/d e"}},
      {"/a\\ b", {"/a b"}},
      {"\"/x y\"/z", {"/x y/z"}},
      {"", {}},
      {"   ", {}},
      {" \n\t\n", {}},
      {"/a/b\n", {"/a/b"}},
      {"'/x y'\n'/z w'\n", {"/x y", "/z w"}},
      {"'line\nbreak'", {"line", "break"}},
      {shellFilePath("it's here"), {"it's here"}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseFilePaths(c.text), c.paths) << c.text;
}

TEST(ShellTest, ParseFilePathsRunsNothingInTheText) {
  auto marker = std::filesystem::temp_directory_path() / "qv-parse-must-not-exist";
  // A marker left by an earlier run would fail the last check though nothing was run.
  std::filesystem::remove(marker);
  std::string touch = "touch " + marker.string();
  auto paths = parseFilePaths("$(" + touch + ") `" + touch + "` $HOME ${PATH}");
  EXPECT_EQ(paths, (std::vector<std::string>{"$(" + touch + ")", "`" + touch + "`", "$HOME", "${PATH}"}));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ShellTest, ParseFilePathsIgnoresTheUsersStartUpFiles) {
  auto home = std::filesystem::temp_directory_path() / "qv-zsh-home";
  std::filesystem::create_directories(home);
  { std::ofstream(home / ".zshenv") << "print -r -- injected\n"; }
  { std::ofstream(home / ".zshrc") << "print -r -- injected\n"; }
  const char* previous = std::getenv("ZDOTDIR");
  // Copied, because setenv may invalidate the pointer that getenv returned. The variable is put
  // back before the check, or unset if it was not there, so later tests see the old environment.
  std::string saved = previous ? previous : "";
  setenv("ZDOTDIR", home.c_str(), 1);
  auto paths = parseFilePaths("'/only this'");
  if (previous) setenv("ZDOTDIR", saved.c_str(), 1); else unsetenv("ZDOTDIR");
  std::filesystem::remove_all(home);
  EXPECT_EQ(paths, std::vector<std::string>{"/only this"});
}

TEST(ShellTest, OutputLongerThanAPipeBufferComesBackWhole) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; i < 3000; ++i) {  // about 100 KB: past a pipe's buffer, within one argument's limit
    expected.push_back("/folder number " + std::to_string(i) + "/file");
    text += shellFilePath(expected.back()) + " ";
  }
  EXPECT_EQ(parseFilePaths(text), expected);
}

}  // namespace
}  // namespace NSString
