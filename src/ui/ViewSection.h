#pragma once

struct ViewState;

// The panel's "View" section: which debug view the window shows, with a line on what it
// means, the tone-mapping switch for opened models and the overlay switches. It changes the view state and nothing else.
void drawViewSection(ViewState& view);
