#pragma once

// Text typed into a focused field: on the desktop SDL's text input (the keyboard and the
// input method); in the browser a text box of the page, so that a phone shows its keyboard.
namespace SdlTextInput {

void SetActive(bool on);

}  // namespace SdlTextInput
