// A program under test inside tmux: one tmux server per test on a socket of
// its own, the pane read as text, keys typed, and polling until the screen
// or the cursor shows what is expected.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tmuxtest {

// Runs a shell command and returns what it wrote to stdout.
std::string output_of(const std::string& command);

class TmuxSession : public testing::Test {
 protected:
  // `prefix` names the socket (with the process id after it); `step_ms` is
  // the pause between two looks while polling.
  explicit TmuxSession(std::string prefix, int step_ms = 100)
      : prefix_(std::move(prefix)), step_ms_(step_ms) {}
  // Skips the test when tmux is missing.
  void SetUp() override;
  void TearDown() override;

  // The tmux command line for `args` on this test's server.
  std::string tmux(const std::string& args) const;
  // Starts `command` in an 80x25 session, in `dir` when given; true when
  // tmux started it.
  bool start(const std::string& command, const std::string& dir = "") const;
  std::string screen() const;
  // "x,y" of the pane's cursor.
  std::string cursor() const;
  void send(const std::string& keys) const;

  // Polls until the condition holds, at most `tries` looks.
  template <typename F>
  bool eventually(F condition, int tries = 100) const {
    for (int i = 0; i < tries; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(step_ms_));
    }
    return false;
  }
  bool shows(const std::string& text, int tries = 100) const;
  bool cursor_at(const std::string& where, int tries = 100) const;

  std::string socket_;

 private:
  std::string prefix_;
  int step_ms_;
};

}  // namespace tmuxtest
