#ifndef KVN_FUZZ_QT_JSON_LEAKS_H
#define KVN_FUZZ_QT_JSON_LEAKS_H

// Qt 5's JSON parser leaks the replaced array or object of a key given twice;
// that is the library's, not ours, and must not end every run. Under the
// address sanitizer the leak check is off while one of these lives.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KVN_QT_JSON_LEAKS_IGNORED 1
#endif
#endif

struct kvnFuzzQtJsonLeaksIgnored
{
  kvnFuzzQtJsonLeaksIgnored() {}
#ifdef KVN_QT_JSON_LEAKS_IGNORED
  __lsan::ScopedDisabler disabler;
#endif
};

#endif
