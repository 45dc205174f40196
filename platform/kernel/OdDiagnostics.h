#ifndef OD_DIAGNOSTICS_H
#define OD_DIAGNOSTICS_H

// The platform's assertion and trace hooks. A program installs its own
// functions; the setters answer the function installed before, so a caller
// can put it back.
#include "OdaCommon.h"

typedef void (*OdAssertFuncPtr)(const char* expression, const char* fileName, int lineNumber);
// True when assertions of the group are reported.
typedef bool (*OdCheckAssertGroupFuncPtr)(const char* group);
typedef void (*OdTraceFuncPtr)(const OdChar* text);

// Null puts the default back: assertions are written to the standard error
// stream, every group is reported, trace lines are dropped.
OdAssertFuncPtr odSetAssertFunc(OdAssertFuncPtr assertFunc);
OdCheckAssertGroupFuncPtr odSetCheckAssertGroupFunc(OdCheckAssertGroupFuncPtr checkFunc);
OdTraceFuncPtr odSetTraceFunc(OdTraceFuncPtr traceFunc);

// A failed assertion, reported through the installed function.
void odAssert(const char* expression, const char* fileName, int lineNumber);
// The same when the group check lets the group through.
void odAssertGroup(const char* group, const char* expression, const char* fileName, int lineNumber);
bool odCheckAssertGroup(const char* group);
// A trace line through the installed function.
void odTrace(const OdChar* text);

#endif
