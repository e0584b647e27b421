#pragma once
// The bell the printing prompts sound. The console has no bell of its own,
// so the sound is a BEL byte on the terminal the program runs on (nothing
// when the output is not a terminal); tests install a counter instead.
#include <functional>

namespace intra {

void sound_bell();
// Installs what sound_bell does; an empty function puts the terminal's
// bell back.
void set_bell(std::function<void()> bell);

}  // namespace intra
