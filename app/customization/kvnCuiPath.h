#ifndef KVN_CUI_PATH_H
#define KVN_CUI_PATH_H

// The customisation model's element paths are the shared XML path queries.
#include "kvnXmlPath.h"

#endif
