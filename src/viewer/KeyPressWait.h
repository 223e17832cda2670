#pragma once

// Waits for one key press on the terminal before the program exits after a failed start,
// so a window that opened the console does not vanish with the message. Returns at once
// when standard input is closed or is not a terminal.
void waitForKeyPress();
