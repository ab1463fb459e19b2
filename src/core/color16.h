// Colours of 16-bit channels (0 to 65535) held in the RGB model, the HSV
// model or both, as gradients and colour pickers keep them.
//
// The conversions between the models live here once: the engine's Color16
// and the window toolkit's colour value both call them.
#pragma once

#include <cstdint>
#include <iosfwd>

// Red, green and blue from hue, saturation and value. Hue 65535 is a full
// turn and gives red like hue 0. Channels are rounded to the nearest step.
void hsvToRgb16(std::uint16_t hue, std::uint16_t saturation, std::uint16_t value,
                std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue);
// Hue, saturation and value from red, green and blue; grey gives hue and
// saturation 0.
void rgbToHsv16(std::uint16_t red, std::uint16_t green, std::uint16_t blue, std::uint16_t* hue,
                std::uint16_t* saturation, std::uint16_t* value);

// A colour value of either model. A setter stores its own model's channels
// and converts them into the other model at once, so a shared colour is only
// ever read (render threads evaluate gradients concurrently).
class Color16 {
public:
    enum Model : std::int32_t { kRgb = 0, kHsv = 1 };

    Color16() = default;
    Color16(int c1, int c2, int c3, Model model);

    void setRGB(int r, int g, int b);
    void setHSV(int h, int s, int v);

    Model model() const { return model_; }
    // Same model and equal channels of that model.
    bool equals(const Color16& other) const;

    std::uint16_t red() const { return rgb_[0]; }
    std::uint16_t green() const { return rgb_[1]; }
    std::uint16_t blue() const { return rgb_[2]; }
    std::uint16_t hue() const { return hsv_[0]; }
    std::uint16_t saturation() const { return hsv_[1]; }
    std::uint16_t value() const { return hsv_[2]; }

private:
    Model model_ = kRgb;
    std::uint16_t rgb_[3] = {0, 0, 0};
    std::uint16_t hsv_[3] = {0, 0, 0};
};

std::ostream& operator<<(std::ostream& out, const Color16& c);
