// Field-descriptor engine: packs and unpacks every settings group by its layout.
#include "qelext_engine.h"

#include <cstring>

namespace {

uint32_t GetLe(const uint8_t *p, unsigned width) {
    uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i) {
        v |= static_cast<uint32_t>(p[i]) << (8 * i);
    }
    return v;
}

void PutLe(uint8_t *p, uint32_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Native record fields, read and written through memcpy (the record struct
// may place them at any offset).
uint32_t LoadField(const uint8_t *rec, unsigned width) {
    if (width == 1) {
        return rec[0];
    }
    if (width == 2) {
        uint16_t v = 0;
        std::memcpy(&v, rec, sizeof(v));
        return v;
    }
    uint32_t v = 0;
    std::memcpy(&v, rec, sizeof(v));
    return v;
}

void StoreField(uint8_t *rec, uint32_t value, unsigned width) {
    if (width == 1) {
        rec[0] = static_cast<uint8_t>(value);
    } else if (width == 2) {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(rec, &v, sizeof(v));
    } else {
        std::memcpy(rec, &value, sizeof(value));
    }
}

unsigned LengthSize(QelFieldKind kind) {
    return kind == QEL_F_TEXT16 ? 2u : 1u;
}

unsigned WireWidth(const QelFieldDesc &f) {
    switch (f.kind) {
    case QEL_F_U8:
    case QEL_F_U8_AS_U32:
        return 1;
    case QEL_F_U16:
        return 2;
    case QEL_F_U32:
        return 4;
    default:
        return f.width;
    }
}

} // namespace

QelIpmiStatus QelExtUnpack(const QelGroupLayout &layout, const uint8_t *image, uint16_t length, void *record,
                           uint16_t *consumed, uint8_t *fieldsRead) {
    uint8_t *rec = static_cast<uint8_t *>(record);
    unsigned pos = 0;
    QelIpmiStatus result = QELIPMI_SUCCESS;
    uint8_t taken = 0;
    for (uint8_t i = 0; i < layout.readCount && result == QELIPMI_SUCCESS; ++i) {
        const QelFieldDesc &f = layout.readFields[i];
        if (pos >= length) {
            break; // the image ended on a field boundary: the rest stays zero
        }
        uint8_t *dst = rec + f.recOffset;
        switch (f.kind) {
        case QEL_F_U8:
        case QEL_F_U16:
        case QEL_F_U32:
        case QEL_F_U8_AS_U32:
        case QEL_F_BYTES:
        case QEL_F_PAD: {
            const unsigned w = WireWidth(f);
            if (pos + w > length) {
                result = QELIPMI_BAD_FORMAT;
                break;
            }
            if (f.kind == QEL_F_BYTES) {
                std::memcpy(dst, image + pos, w);
            } else if (f.kind == QEL_F_U8_AS_U32) {
                StoreField(dst, image[pos], 4);
            } else if (f.kind != QEL_F_PAD) {
                StoreField(dst, GetLe(image + pos, w), w);
            }
            pos += w;
            ++taken;
            break;
        }
        case QEL_F_TEXT8:
        case QEL_F_TEXT16: {
            const unsigned ls = LengthSize(f.kind);
            if (pos + ls > length) {
                result = QELIPMI_BAD_FORMAT;
                break;
            }
            const unsigned n = GetLe(image + pos, ls);
            if (pos + ls + n > length) {
                result = QELIPMI_BAD_FORMAT;
                break;
            }
            unsigned keep = n;
            if (n > f.width) {
                if ((f.flags & QEL_FF_CLIP) == 0) {
                    result = QELIPMI_BAD_FORMAT;
                    break;
                }
                keep = f.width;
            }
            StoreField(dst, keep, ls);
            std::memcpy(dst + ls, image + pos + ls, keep);
            pos += ls + n;
            ++taken;
            break;
        }
        case QEL_F_SKIP8: {
            const unsigned n = image[pos];
            if (pos + 1 + n > length) {
                result = QELIPMI_BAD_FORMAT;
                break;
            }
            dst[0] = static_cast<uint8_t>(n);
            pos += 1 + n;
            ++taken;
            break;
        }
        }
    }
    if (consumed != nullptr) {
        *consumed = static_cast<uint16_t>(pos < length ? pos : length);
    }
    if (fieldsRead != nullptr) {
        *fieldsRead = taken;
    }
    return result;
}

QelIpmiStatus QelExtPack(const QelGroupLayout &layout, const void *record, uint16_t mask, uint8_t *image,
                         uint16_t capacity, uint16_t *length) {
    const uint8_t *rec = static_cast<const uint8_t *>(record);
    const bool whole = layout.kind == QEL_LAYOUT_WHOLE;
    unsigned pos = 0;
    *length = 0;
    for (uint8_t i = 0; i < layout.writeCount; ++i) {
        const QelFieldDesc &f = layout.writeFields[i];
        const bool selected = whole || (f.mask & mask) != 0;
        const uint8_t *src = rec + f.recOffset;
        switch (f.kind) {
        case QEL_F_U8:
        case QEL_F_U16:
        case QEL_F_U32:
        case QEL_F_U8_AS_U32:
        case QEL_F_BYTES:
        case QEL_F_PAD: {
            const unsigned w = WireWidth(f);
            if (pos + w > capacity) {
                return QELIPMI_BUFFER_TOO_SMALL;
            }
            if (!selected || f.kind == QEL_F_PAD) {
                std::memset(image + pos, 0, w);
            } else if (f.kind == QEL_F_BYTES) {
                std::memcpy(image + pos, src, w);
            } else if (f.kind == QEL_F_U8_AS_U32) {
                image[pos] = static_cast<uint8_t>(LoadField(src, 4));
            } else {
                PutLe(image + pos, LoadField(src, w), w);
            }
            pos += w;
            break;
        }
        case QEL_F_TEXT8:
        case QEL_F_TEXT16: {
            const unsigned ls = LengthSize(f.kind);
            unsigned n = 0;
            if (selected) {
                n = LoadField(src, ls);
                const unsigned limit = (f.limit != 0 && f.limit < f.width) ? f.limit : f.width;
                if (n > limit) {
                    return QELIPMI_BAD_LENGTH;
                }
            }
            if (pos + ls + n > capacity) {
                return QELIPMI_BUFFER_TOO_SMALL;
            }
            PutLe(image + pos, n, ls);
            std::memcpy(image + pos + ls, src + ls, n);
            pos += ls + n;
            break;
        }
        case QEL_F_SKIP8: {
            const unsigned n = selected ? src[0] : 0u;
            if (pos + 1 + n > capacity) {
                return QELIPMI_BUFFER_TOO_SMALL;
            }
            image[pos] = static_cast<uint8_t>(n);
            std::memset(image + pos + 1, 0, n);
            pos += 1 + n;
            break;
        }
        }
    }
    *length = static_cast<uint16_t>(pos);
    return QELIPMI_SUCCESS;
}
