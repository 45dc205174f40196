// Headers that most files of the database, the core library and the modules
// include: compiled once per target. No header that defines Qt's keyword
// macros (signals, slots, emit): files without Qt use those names.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QStringList>

#include "OdaCommon.h"
#include "OdArray.h"
#include "OdCmColor.h"
#include "OdDb.h"
#include "OdDbEntity.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdGeVector3d.h"
#include "OdGiDrawable.h"
#include "OdRxObject.h"
#include "OdSmartPtr.h"
#include "OdString.h"
