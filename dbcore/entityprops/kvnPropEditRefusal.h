#ifndef KVN_PROP_EDIT_REFUSAL_H
#define KVN_PROP_EDIT_REFUSAL_H
// A palette edit that changes nothing says why: on the console and in the log.
#include <QString>

// Always false, so a source can end its edit with it.
bool kvnRefusePropertyEdit(const QString& text);

#endif
