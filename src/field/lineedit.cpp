// lineedit.cpp
#include "field/lineedit.h"

#include "presentation/keyboard.h"
#include "presentation/textinput.h"

bool field_edit_line_string(std::string& text, int maxlen) {
    const std::string before = text;
    // keyval above 1: a new press or an auto-repeat.
    if (keyval(kScBackspace) > 1 && !text.empty()) text.pop_back();
    text += getinputtext();
    const size_t most = maxlen < 0 ? 0 : size_t(maxlen);
    if (text.size() > most) text.resize(most);
    return text != before;
}
