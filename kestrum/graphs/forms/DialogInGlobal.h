#pragma once
// A dialog made for one use sits in its global pointer while it runs; the global then points back at the window
// made at start-up, which the program's end deletes through it.

template <class Dialog>
class DialogInGlobal {
public:
    DialogInGlobal(Dialog*& global, Dialog& dialog)
        : global_(global)
        , startupWindow_(global)
    {
        global_ = &dialog;
    }
    ~DialogInGlobal() { global_ = startupWindow_; }
    DialogInGlobal(const DialogInGlobal&) = delete;
    DialogInGlobal& operator=(const DialogInGlobal&) = delete;

private:
    Dialog*& global_;
    Dialog* const startupWindow_;
};
