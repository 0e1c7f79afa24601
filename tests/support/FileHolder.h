#pragma once

// Another program, for tests of files that are held open across processes (FileHolder.cpp):
//   strandel_file_holder hold PATH READY RELEASE   holds PATH open, makes the file READY, and
//                                                  lets go once the file RELEASE exists
//   strandel_file_holder open PATH                 tells whether PATH can be opened
// Its exit codes:
namespace file_holder {

constexpr int kOpened = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

}  // namespace file_holder
