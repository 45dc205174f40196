// The libFuzzer entry of one target; KVN_FUZZ_BODY names its body.
#include "kvnFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return KVN_FUZZ_BODY(data, size); }
