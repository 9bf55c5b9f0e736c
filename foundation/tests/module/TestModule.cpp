// A module for the tests of loading modules by name: a few entries and a
// value that tells whether the module was unloaded in between.
extern "C" {

__attribute__((visibility("default"))) int fcdllTestAdd(int a, int b) { return a + b; }

static int storedValue = 0;

__attribute__((visibility("default"))) void fcdllTestSetValue(int value) { storedValue = value; }

__attribute__((visibility("default"))) int fcdllTestGetValue() { return storedValue; }
}
