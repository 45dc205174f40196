#ifndef KVN_SITE_OBJECT_SHAPE_H
#define KVN_SITE_OBJECT_SHAPE_H

// The choices the lofted site objects' sections share (curb, hedge): the side
// of the path the body lies on and the shape of its top corners.
struct kvnSiteObjectShape
{
  enum Side
  {
    kCenter = 0,
    kLeft = 1,
    kRight = 2
  };
  enum CornerType
  {
    kSharp = 0,
    kFillet = 1,
    kChamfer = 2
  };
};

#endif
