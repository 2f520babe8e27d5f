// A library for the loader tests: one export that the tests call.
extern "C" __attribute__((visibility("default"))) int TinyAnswer() { return 42; }
