// quitprompt.h - "Quit Playing?": the main menu's quit item, answered by
// walking the leader towards "Yes" or "No"
#pragma once

// Until the player answers: walking past 50 pixels either way, or using
// past 20, decides; "Yes" (the left side) sets quit_request to 1 and fades
// out, cancel or "No" leaves play as it was. The controls are cleared
// after, so the answering press does not act again.
void quit_playing_prompt();
