#ifndef ODQ_CUI_FILE_H
#define ODQ_CUI_FILE_H

// A customisation file as the loading commands check it before the
// customisation manager takes it: well-formed XML within the program's XML
// limits, a root "CustSection" and a menu group with a name.
#include <QByteArray>
#include <QString>

// The group name ("CustSection/MenuGroup[@Name!='']"), or false with the
// reason (and its line) in error.
bool odqReadCuiGroupName(const QByteArray& content, QString& groupName, QString& error);
bool odqReadCuiGroupNameFromFile(const QString& path, QString& groupName, QString& error);

#endif
