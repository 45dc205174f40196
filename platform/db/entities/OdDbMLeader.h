#ifndef OD_DB_MLEADER_H
#define OD_DB_MLEADER_H

// Multileaders as data: the content (a multiline text with its location,
// height and style, or a block), the leader lines with their vertices
// (first vertex at the arrow), the arrow and landing settings, and the
// multileader style. Multileader styles live in ACAD_MLEADERSTYLE.
#include "OdDbEntity.h"

class OdDbMLeaderStyle;
class OdDbMText;
typedef OdSmartPtr<OdDbMText> OdDbMTextPtr;

namespace OdDbMLeaderTypes
{
enum ContentType { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2, kToleranceContent = 3 };
enum LeaderType { kInVisibleLeader = 0, kStraightLeader = 1, kSplineLeader = 2 };
}

// The look of the leader lines, kept alike by a multileader and its style.
#define ODDB_MLEADER_LINE_ACCESSORS                                                                \
  OdDbMLeaderTypes::LeaderType leaderLineType() const;                                             \
  void setLeaderLineType(OdDbMLeaderTypes::LeaderType type);                                       \
  OdCmColor leaderLineColor() const;                                                               \
  void setLeaderLineColor(const OdCmColor& color);                                                 \
  OdDbObjectId arrowSymbolId() const;                                                              \
  void setArrowSymbolId(const OdDbObjectId& blockId);                                              \
  double arrowSize() const;                                                                        \
  void setArrowSize(double size);                                                                  \
  bool enableLanding() const;                                                                      \
  void setEnableLanding(bool enable);                                                              \
  bool enableDogleg() const;                                                                       \
  void setEnableDogleg(bool enable);                                                               \
  double doglegLength() const;                                                                     \
  void setDoglegLength(double length);                                                             \
  double landingGap() const;                                                                       \
  void setLandingGap(double gap)

class OdDbMLeader : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbMLeader);

  OdDbMLeaderTypes::ContentType contentType() const;
  void setContentType(OdDbMLeaderTypes::ContentType type);

  // The multiline text content (contents with format codes, as the
  // multiline text keeps them); setting it makes the content text.
  OdString contents() const;
  void setContents(const OdString& contents);
  // The contents without format codes.
  OdString text() const;
  // The text content as a multiline text (in no database; null when the
  // content is not text) and the reverse: contents, location, height,
  // style, rotation and attachment of a multiline text.
  OdDbMTextPtr mtext() const;
  void setMText(const OdDbMText* pMText);
  OdGePoint3d textLocation() const;
  void setTextLocation(const OdGePoint3d& location);
  double textHeight() const;
  void setTextHeight(double height);
  OdDbObjectId textStyleId() const;
  void setTextStyleId(const OdDbObjectId& styleId);
  double textRotation() const;
  void setTextRotation(double rotation);
  OdInt16 textAttachment() const;
  void setTextAttachment(OdInt16 attachment);

  OdDbObjectId blockContentId() const;
  void setBlockContentId(const OdDbObjectId& blockId);
  OdGePoint3d blockPosition() const;
  void setBlockPosition(const OdGePoint3d& position);

  // Leader lines: each a polyline from the arrow head to the landing.
  OdResult addLeaderLine(const OdGePoint3d& firstVertex, int& leaderLineIndex);
  OdResult removeLeaderLine(int leaderLineIndex);
  int numLeaderLines() const;
  OdResult getLeaderLineIndexes(OdIntArray& indexes) const;
  OdResult addFirstVertex(int leaderLineIndex, const OdGePoint3d& point);
  OdResult addLastVertex(int leaderLineIndex, const OdGePoint3d& point);
  OdResult numVertices(int leaderLineIndex, int& count) const;
  OdResult getVertex(int leaderLineIndex, int index, OdGePoint3d& point) const;
  OdResult setVertex(int leaderLineIndex, int index, const OdGePoint3d& point);
  OdResult getFirstVertex(int leaderLineIndex, OdGePoint3d& point) const;
  OdResult getLastVertex(int leaderLineIndex, OdGePoint3d& point) const;

  ODDB_MLEADER_LINE_ACCESSORS;
  double scale() const;
  void setScale(double scale);
  bool isAnnotative() const;
  void setAnnotative(bool annotative);
  OdDbObjectId MLeaderStyle() const;
  void setMLeaderStyle(const OdDbObjectId& styleId);
  OdGeVector3d normal() const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbMLeader();
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdGePoint3dArray* line(int leaderLineIndex);
  const OdGePoint3dArray* line(int leaderLineIndex) const;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h):
  // those before the leader lines and those after them.
  template <class Self, class Io>
  static void fileContentFields(Self& self, const Io& io);
  template <class Self, class Io>
  static void fileLeaderFields(Self& self, const Io& io);
  OdString m_contents;
  OdGePoint3d m_textLocation;
  double m_textHeight = 0.18;
  double m_textRotation = 0.0;
  OdDbObjectId m_textStyle;
  OdDbObjectId m_block;
  OdGePoint3d m_blockPosition;
  OdArray<OdGePoint3dArray> m_lines;
  OdIntArray m_lineIndexes;  // stable indexes of the lines
  int m_nextIndex = 0;
  OdCmColor m_lineColor = OdCmColor(OdCmEntityColor::kByBlock);
  OdDbObjectId m_arrow;
  OdDbObjectId m_style;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_arrowSize = 0.18;
  double m_doglegLength = 0.36;
  double m_landingGap = 0.09;
  double m_scale = 1.0;
  OdInt16 m_contentType = OdDbMLeaderTypes::kMTextContent;
  OdInt16 m_leaderType = OdDbMLeaderTypes::kStraightLeader;
  OdInt16 m_attachment = 1;
  bool m_landing = true;
  bool m_dogleg = true;
  bool m_annotative = false;
};
typedef OdSmartPtr<OdDbMLeader> OdDbMLeaderPtr;

class OdDbMLeaderStyle : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbMLeaderStyle);

  OdString getName() const;
  OdResult setName(const OdString& name);
  OdString description() const;
  void setDescription(const OdString& description);
  OdDbMLeaderTypes::ContentType contentType() const;
  void setContentType(OdDbMLeaderTypes::ContentType type);
  ODDB_MLEADER_LINE_ACCESSORS;
  OdDbObjectId textStyleId() const;
  void setTextStyleId(const OdDbObjectId& styleId);
  double textHeight() const;
  void setTextHeight(double height);
  OdCmColor textColor() const;
  void setTextColor(const OdCmColor& color);
  double scale() const;
  void setScale(double scale);
  bool annotative() const;
  void setAnnotative(bool annotative);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbMLeaderStyle();

private:
  OdString m_name;
  OdString m_description;
  OdCmColor m_lineColor = OdCmColor(OdCmEntityColor::kByBlock);
  OdCmColor m_textColor = OdCmColor(OdCmEntityColor::kByBlock);
  OdDbObjectId m_arrow;
  OdDbObjectId m_textStyle;
  double m_arrowSize = 0.18;
  double m_doglegLength = 0.36;
  double m_landingGap = 0.09;
  double m_textHeight = 0.18;
  double m_scale = 1.0;
  OdInt16 m_contentType = OdDbMLeaderTypes::kMTextContent;
  OdInt16 m_leaderType = OdDbMLeaderTypes::kStraightLeader;
  bool m_landing = true;
  bool m_dogleg = true;
  bool m_annotative = false;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};
typedef OdSmartPtr<OdDbMLeaderStyle> OdDbMLeaderStylePtr;

#endif
