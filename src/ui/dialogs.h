// dialogs.h - small modal screens over a copy of the screen they interrupt:
// a notice sliding up with scrolling text, a one-line text prompt, and a
// menu of choices under a question with its two-choice and yes/no forms
//
// Each runs its own frame loop and returns when it is answered; the key
// that opened or closed it does not reach the screen below.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The text wrapped in a box that slides up from below; Up and Down scroll
// it, Esc, Enter or Space dismiss it (after 25 frames, so that a key held
// when it opens does not). With close_on_focus_loss it also goes as soon as
// the window loses the input focus.
void show_notification(const std::string& text, bool close_on_focus_loss = false);

// Asks for one line of text under the prompt, at most max_length characters
// (0: 40). Enter accepts: true, and text is replaced by what was typed. Esc
// cancels: false, with text as it was.
bool prompt_for_text(std::string& text, const std::string& prompt, int32_t max_length = 0);

// The prompt (wrapped at 37 characters) over a menu of the choices, the
// cursor starting on default_choice. The index chosen with Enter or Space,
// or esc_value for Esc. With a help key, F1 shows that help.
int32_t choice_dialog(const std::string& prompt, const std::vector<std::string>& choices, int32_t default_choice,
                      int32_t esc_value, const std::string& helpkey = "");
int32_t two_choice_dialog(const std::string& prompt, const std::string& first, const std::string& second,
                          int32_t default_choice, int32_t esc_value, const std::string& helpkey = "");
// "Yes" (true) or "No" (false) under the question; the cursor starts on the
// default answer, and Esc gives answer_on_esc.
bool yes_no_question(const std::string& question, bool default_answer = false, bool answer_on_esc = false);
