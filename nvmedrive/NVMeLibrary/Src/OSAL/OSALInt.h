// Abstract OS abstraction.
#pragma once

class COSALInt {
public:
    virtual ~COSALInt() = default;
};
