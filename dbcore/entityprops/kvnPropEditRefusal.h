#ifndef KVN_PROP_EDIT_REFUSAL_H
#define KVN_PROP_EDIT_REFUSAL_H
// A palette edit that changes nothing says why: on the console, in the log
// and as the edit's result.
#include <QString>

// Always false, so a source can end its edit with it.
bool kvnRefusePropertyEdit(const QString& text);

#endif
