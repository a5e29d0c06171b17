#pragma once
// The Control-key shortcuts of a viewer frame: which command a key selects and which menu item
// must be enabled for it to run (Z tests the Help button).
struct CtrlKeyCommand {
    unsigned command = 0;   // 0: the key selects nothing
    unsigned testItem = 0;  // menu item (or, for Help, toolbar button) that must be enabled
    bool helpButton = false;
};

// vk: a virtual key ('0'..'9', 'A'..'Z'); shift: a Shift key is down.
CtrlKeyCommand CtrlKeyCommandOf(unsigned vk, bool shift);
