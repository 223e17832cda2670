/*
 * Switches the terminal to single-key input, blocks for one byte and then restores the earlier
 * mode.
 */
#include "viewer/KeyPressWait.h"

#include <cstdio>
#include <iostream>
#include <termios.h>
#include <unistd.h>

void waitForKeyPress()
{
    if (!isatty(STDIN_FILENO))
        return;
    std::cout << "Press any key to continue . . ." << std::flush;

    termios saved {};
    const bool haveTerminalMode = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminalMode) {
        termios singleKey = saved;
        // Without ICANON the read does not wait for Enter; without ECHO the key is not printed.
        singleKey.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        singleKey.c_cc[VMIN] = 1;
        singleKey.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &singleKey);
    }
    char key = 0;
    const ssize_t ignored = read(STDIN_FILENO, &key, 1);
    (void)ignored;
    // The terminal keeps its mode after the program exits.
    if (haveTerminalMode)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cout << std::endl;
}
