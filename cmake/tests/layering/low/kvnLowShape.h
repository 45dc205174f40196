#ifndef KVN_LOW_SHAPE_H
#define KVN_LOW_SHAPE_H

// A shape of the lowest folder; its bodies live in this folder.
#include <vector>

class kvnLowShape
{
public:
  struct Part
  {
    explicit Part(double size);
    double size = 0.0;
  };

  kvnLowShape();
  double area() const;
  std::vector<Part> parts() const;
  static int count();
};

#endif
