// qvColor: a colour of 16-bit channels, held as RGB, HSV or both.
//
// A setter makes its own representation the only valid one; the converting
// getters fill the other one on demand and mark it valid too. GDI receives
// the high byte of each RGB channel, never rounded.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>

class qvColor {
public:
    enum Model { kModelRgb = 0, kModelHsv = 1 };
    // Standard colours are numbered 0 to 29.
    static constexpr int kStandardCount = 30;

    int32_t model = kModelRgb;
    uint8_t rgbValid = 1;
    uint8_t hsvValid = 0;
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    uint16_t hue = 0;
    uint16_t saturation = 0;
    uint16_t value = 0;

    qvColor(int c1, int c2, int c3, int model);
    explicit qvColor(int standardNumber);
    qvColor(const qvColor& other) { copy(other); }
    qvColor& operator=(const qvColor& other) {
        copy(other);
        return *this;
    }
    virtual ~qvColor() = default;

    virtual void selectStandard(int number) { setStandard(number); }
    virtual void setRGB(int r, int g, int b);
    virtual void setHSV(int h, int s, int v);
    virtual void setStandard(int number);

    void copy(const qvColor& other);
    bool equals(const qvColor& other) const;
    bool notEquals(const qvColor& other) const { return !equals(other); }

    uint16_t rawRed() const { return red; }
    uint16_t rawGreen() const { return green; }
    uint16_t rawBlue() const { return blue; }
    uint16_t rawHue() const { return hue; }
    uint16_t rawSaturation() const { return saturation; }
    uint16_t rawValue() const { return value; }

    uint16_t getRed();
    uint16_t getGreen();
    uint16_t getBlue();
    uint16_t getHue();
    uint16_t getSaturation();
    uint16_t getValue();

    void hsvToRgb();
    void rgbToHsv();

    // The GDI colour: the high byte of each RGB channel.
    COLORREF toCOLORREF();
};

inline std::ostream& operator<<(std::ostream& out, const qvColor& c) {
    return out << "qvColor(model " << c.model << ", rgb " << (c.rgbValid ? "" : "stale ") << c.red
               << " " << c.green << " " << c.blue << ", hsv " << (c.hsvValid ? "" : "stale ")
               << c.hue << " " << c.saturation << " " << c.value << ")";
}
