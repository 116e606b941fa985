// The head-up display's helpers: the toolbar lock a movie asks for, the
// player buttons, the template and match-three mode buttons, and the
// notepad particle. Main thread only.
#pragma once

// "template_btn" disabled and hidden.
void HideTemplateButton();
// The five match-three mode buttons shown and enabled, or hidden and disabled.
void ShowMatch3ModeButtons(bool shown);
// A match-three board that leaves the window takes its mode and turn buttons
// with it.
void HideMatch3BoardButtons();
void SetMatch3ModeButtonsAlpha(int alpha);
// "clicks_text" and "clicks_text2" shown only with a move limit; the first
// tells the moves left.
void ShowMatch3MovesLeft(int clickLimit, int clicks);
