// Which of its three modes the process runs in, decided once from the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik::main {

inline constexpr std::string_view kSigninStateFlag = "--orvik-signin-state";
inline constexpr std::string_view kSignoutFlag = "--orvik-signout";

enum class Mode {
  window,        // the shell with its main window
  signin_state,  // print whether a shared sign-in record is stored, then exit
  signout,       // sign out of every shell on this machine, print the outcome, then exit
};

// The flags count at any position, the program path included, and only as exact bytes. With
// both flags the state is printed and nothing is signed out.
Mode select_mode(const std::vector<std::string>& argv);

}  // namespace orvik::main
