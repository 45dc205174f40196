// A shared library that is no module: it has no module entry points.
extern "C" __attribute__((visibility("default"))) int kvnTestNoEntryAnswer() { return 42; }
