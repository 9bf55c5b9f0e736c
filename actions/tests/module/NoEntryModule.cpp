// A module without "entry", which the extension manager refuses.
extern "C" __attribute__((visibility("default"))) int notTheEntry(void*) { return 1; }
