#pragma once

struct ViewState;

// The panel's "View" section: which debug view the window shows, with a line on what it
// means, and the overlay switches. It changes the view state and nothing else.
void drawViewSection(ViewState& view);
