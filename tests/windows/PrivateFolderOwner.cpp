// A process that owns a private folder in the folder it is given, for the tests of the
// stale-folder clean-up: it writes the folder's path on a line, then either waits for a line
// on its input ("hold": ends in order, or is killed by the test) or ends at once through
// exit(), which does not unwind ("exit").
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/system/PrivateDirectory.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string mode = argv[1];
    TPrivateDirectory dir({std::string(argv[2]) + "\\"});
    dir.Create("music.mp3").Write("ID3", 3);
    std::cout << dir.Path() << std::endl;
    if (mode == "exit") std::exit(0);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}
