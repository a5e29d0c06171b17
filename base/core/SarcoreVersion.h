#pragma once
// Version text of the base library.
const char* SarcoreVersionText();
