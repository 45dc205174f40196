#ifndef KVN_MODEL_CONVERT_H
#define KVN_MODEL_CONVERT_H

// The entry of kvnModelConvert: the message handler first, the application
// object, then the run step on the event loop (command line, usage text or
// conversion). Exit code 0 after the usage text and after a conversion that
// wrote its output; otherwise the failed stage's code (kvnConversionDriver.h)
// with one line on standard error.
int kvnRunModelConvert(int argc, char** argv);

#endif
