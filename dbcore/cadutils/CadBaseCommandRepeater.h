#ifndef CAD_BASE_COMMAND_REPEATER_H
#define CAD_BASE_COMMAND_REPEATER_H

// The options block that drawing commands which insert one object or many
// share in their tool panels: the traits new objects get (colour, linetype,
// lineweight, layer, transparency) and a toolbar switching between single
// and multiple insertion, with a cancel button. The repeater owns none of
// the values: it shows the command's own variables and writes edits straight
// back into them. A text the property services cannot read is refused and
// the old value kept.
//
//   CadBaseCommandRepeater repeater(pDb, &m_color, &m_layer, &m_linetype, &m_lineweight,
//                                   &m_transparency, true, &m_multiInsert);
//   // in the command's getPropertyValues:  repeater.getPropertyValues(root);
//   // in its setPropertyValue:             if (repeater.setPropertyValue(path, value, action)) return true;
#include "OdCmColor.h"
#include "OdPropSource.h"
#include "OdString.h"

class OdPropContext;
class OdRxObject;

namespace kvn {
namespace utils {
namespace prop {

class CadBaseCommandRepeater
{
public:
  // The action that has the property system describe the source again.
  static constexpr OdPropSource::Action_t kDescribeAgain = 12;

  CadBaseCommandRepeater(OdRxObject* pDb, OdCmColor* color, OdString* layer, OdString* linetype,
                         OdInt32* lineweight, OdInt32* transparency, bool showTraits, bool* multiInsert);
  virtual ~CadBaseCommandRepeater() = default;

  virtual bool getPropertyValues(OdPropContext& parent) const;
  // False, and nothing changed, for a path of another source, an unknown key
  // or a value that does not parse.
  virtual bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t& action);

private:
  bool* m_multiInsert;
  OdRxObject* m_pDb;
  bool m_showTraits;
  OdCmColor* m_color;
  OdString* m_layer;
  OdString* m_linetype;
  OdInt32* m_lineweight;
  OdInt32* m_transparency;
};

} // namespace prop
} // namespace utils
} // namespace kvn

#endif
