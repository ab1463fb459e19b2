// MaterialX::collectTextureNeeds and MaterialX::shade: the lighting model of
// every material style, and the shading helpers of the Cartoon style.
#include <algorithm>
#include <cmath>

#include "materials/material.h"
#include "materials/material_channel.h"
#include "materials/media_cache.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene.h"
#include "scene/model/shading_light.h"
#include "scene/model/surface_sample.h"

namespace {

// A weighted sum of the three channels whose weights add to 1, so a grey (g, g, g) gives g and
// white gives 1.
float lum(const ColorRGBA& c) {
    return 0.37333333f * c.r + 0.32f * c.g + 0.30666667f * c.b;
}

// The reflection seen through a transparent surface: blended towards its
// grey by the transparency amount.
ColorRGBA throughTransparency(const ColorRGBA& r, double amount) {
    float x = lum(r);
    // Each channel is capped at the luminance, so the grey never brightens a channel, and its
    // alpha is the luminance: red (1, 0, 0, 1) gives the grey (0.373, 0, 0, 0.373).
    ColorRGBA grey(std::min(r.r, x), std::min(r.g, x), std::min(r.b, x), x);
    return r.lerp(grey, static_cast<float>(amount));
}

// Whether a light and its parents are visible, read without the name lock:
// render threads only read, and no member is renamed while they run.
bool visibleForShading(const DAGNode* node) {
    // The node's own flag is checked first, then each parent's. The walk stops at the root, whose
    // flag is never read, at a member without a DAG node, or after kMaxHierarchyDepth parents.
    if (!node->hasNodeFlags(kNodeVis)) return false;
    const auto* parent = static_cast<const SceneMember*>(node->parentHandle().peekMember());
    for (int steps = 0; parent != nullptr && steps < kMaxHierarchyDepth; ++steps) {
        const DAGNode* p = parent->dagNode();
        if (p == nullptr || p->isRoot()) break;
        if (!p->hasNodeFlags(kNodeVis)) return false;
        parent = static_cast<const SceneMember*>(p->parentHandle().peekMember());
    }
    return true;
}

double clamp01(double x) {
    // A NaN fails both tests and comes back unchanged.
    return x < 0 ? 0 : x > 1 ? 1 : x;
}

}  // namespace

// Writes hue, saturation and value, each in 0..1, to the outputs whose pointers are non-null;
// value is the largest channel and saturation is (max - min) / max.
void rgbToHsv(const ColorRGBA& c, float* saturation, float* hue, float* value) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    float h = 0, s = 0;
    // A grey or black colour keeps hue 0 and saturation 0. Red (1, 0, 0) gives rb = 0.5, gb = bb =
    // 0.667 and h = 0; green gives 1/3; blue gives 2/3.
    if (d != 0 && mx != 0) {
        s = d / mx;
        float rb = ((mx - c.r) / 6 + d / 2) / d;
        float gb = ((mx - c.g) / 6 + d / 2) / d;
        float bb = ((mx - c.b) / 6 + d / 2) / d;
        if (c.r == mx)
            h = bb - gb;
        else if (c.g == mx)
            h = 1.0f / 3 + rb - bb;
        else
            h = 2.0f / 3 + gb - rb;
        // The red branch can go negative: (1, 0, 0.5) gives -0.083, which wraps to 0.917.
        if (h < 0) h += 1;
        if (h > 1) h -= 1;
    }
    if (saturation != nullptr) *saturation = s;
    if (hue != nullptr) *hue = h;
    if (value != nullptr) *value = mx;
}

// Darkens a colour by a factor g from 0.5 to 0.85, chosen by its value v and saturation s, and
// keeps alpha. g is piecewise linear and continuous in both v and s.
ColorRGBA cartoonShadowTone(const ColorRGBA& c) {
    float s = 0, v = 0;
    rgbToHsv(c, &s, nullptr, &v);
    double g;
    // A v of 0.25 or less gives 0.5; from 0.25 to 0.5, g rises linearly to 0.67, so v = 0.375
    // gives t = 0.5 and g = 0.585.
    if (v <= 0.25) {
        g = 0.5;
    } else if (v <= 0.5) {
        double t = 1 - (0.5 - v) * 4;
        g = 0.67 * t + 0.5 * (1 - t);
    } else if (v <= 0.75) {
        double t = 1 - (0.75 - v) * 4;
        double q = 2 * s;
        g = s > 0.5 ? 0.67 : 0.67 * (1 - t) + (0.67 * q + 0.8 * (1 - q)) * t;
    } else {
        // White (s = 0, v = 1) gives t = 1, q = 0 and g = 0.85, so it becomes (0.85, 0.85, 0.85).
        double t = 1 - (1 - v) * 4;
        double q = 2 * s;
        g = s > 0.5 ? 0.67 * (1 - t) + 0.75 * t
                    : (0.67 * q + 0.8 * (1 - q)) * (1 - t) + (0.75 * q + 0.85 * (1 - q)) * t;
    }
    float f = static_cast<float>(g);
    return ColorRGBA(c.r * f, c.g * f, c.b * f, c.a);
}

// Writes n RGB triples to out, which must hold 3n floats. Positions x = i / (n - 1) up to 0.4 take
// the shadow tone, up to 0.75 the colour itself, and above that the colour halfway to white; alpha
// is dropped.
void buildCartoonRamp(const ColorRGBA& c, int n, float* out) {
    ColorRGBA dark = cartoonShadowTone(c);
    ColorRGBA light(1 - (1 - c.r) * 0.5f, 1 - (1 - c.g) * 0.5f, 1 - (1 - c.b) * 0.5f, c.a);
    for (int i = 0; i < n; ++i) {
        // n = 5 gives x = 0, 0.25, 0.5, 0.75, 1, which pick shadow, shadow, colour, colour, light.
        // n = 1 sits at x = 0 and gives the shadow tone; an n of 0 or less writes nothing.
        double x = n > 1 ? double(i) / (n - 1) : 0.0;
        const ColorRGBA& pick = x <= 0.4 ? dark : x <= 0.75 ? c : light;
        out[3 * i] = pick.r;
        out[3 * i + 1] = pick.g;
        out[3 * i + 2] = pick.b;
    }
}

// ORs into s.needs what each non-empty channel of the style needs; bits already set are never
// cleared.
void MaterialX::collectTextureNeeds(SurfaceSample& s) const {
    auto add = [&](int channel, unsigned bits) {
        if (!channels_[channel]->isEmpty()) s.needs |= bits;
    };
    // o is the first slot of a channel set: 0 for the material's own channels, 5 for the second
    // set that the Fresnel end pass of shadeStyle reads.
    auto standardSet = [&](int o) {
        add(o + kColour, kNeedTexCoords);
        add(o + kSpecular, kNeedTexCoords);
        add(o + kBump, kNeedTexCoords | kNeedTangents);
        add(o + kTransparency, kNeedTexCoords);
        add(o + kReflectivity, kNeedReflection);
    };
    switch (materialStyle_) {
        case kMaterialAbsolute:
            add(kColour, kNeedTexCoords);
            add(kTransparency, kNeedTexCoords);
            break;
        case kMaterialMatte:
        case kMaterialShadowCatcher:
            break;
        case kMaterialFresnel:
            standardSet(0);
            standardSet(5);
            break;
        default:
            standardSet(0);
            break;
    }
}

// Picks the style, using styleOverride when it is 0 or more, and shades it through shadeStyle; for
// a Fresnel material it blends that result with a second pass over the end channels by viewing
// angle.
ColorRGBA MaterialX::shade(SurfaceSample& s, bool warmUp, int styleOverride, int channelMask,
                           bool premultiply, bool fresnelEndPass) const {
    int style = styleOverride >= 0 ? styleOverride : materialStyle_;
    // Matte returns before any channel is sampled, with alpha -1 in place of a colour.
    if (style == kMaterialMatte) return ColorRGBA(0, 0, 0, -1);
    ColorRGBA end;
    // The end pass runs only from the outer call and only when the material itself is Fresnel; the
    // recursive call passes fresnelEndPass true, so it goes no deeper.
    bool fresnel = !fresnelEndPass && materialStyle_ == kMaterialFresnel;
    if (fresnel) end = shade(s, warmUp, styleOverride, channelMask, premultiply, true);
    // Warm-up shading uses the fixed time -10 instead of the current media time.
    double time = warmUp ? -10.0 : mediaCurrentTime();
    // A channelMask of 0 means every channel.
    ColorRGBA result = shadeStyle(s, style, channelMask == 0 ? kShadeAll : channelMask, premultiply,
                                  fresnelEndPass, time);
    if (!fresnel || style != kMaterialFresnel) return result;

    // Blend the two sets by the viewing angle.
    Vector3D v;
    normalize3D(v, Vector3D(s.position.x - s.eyePosition.x, s.position.y - s.eyePosition.y,
                            s.position.z - s.eyePosition.z));
    // The cosine is clamped so rounding cannot put acos out of its domain; the angle is converted
    // to degrees and folded into 0..90, so front and back views match.
    double c = s.normal.x * v.x + s.normal.y * v.y + s.normal.z * v.z;
    c = std::max(-1.0, std::min(1.0, c));
    double a = std::acos(c) * 57.2957786667;
    if (a > 90) a = 180 - a;
    // f is 0 when looking straight along the normal and 1 at a grazing view; 60 degrees gives
    // 0.667.
    double f = a / 90;
    // A scale of exactly 1 uses f as it is and ignores fresnelStart_. Start 0.2 and scale 2 turn f
    // = 0.667 into 0.933.
    double w = fresnelScale_ == 1.0 ? f : clamp01((f - fresnelStart_) * fresnelScale_);
    // A positive blend raises w to the power blend * 10: 0.1 leaves w as it is, and 0.2 squares
    // it, moving the change towards grazing angles.
    if (fresnelBlend_ > 0) w = std::pow(w, fresnelBlend_ * 10);
    float wf = static_cast<float>(w);
    // w = 0 keeps the first result and w = 1 gives the end pass, channel by channel including
    // alpha.
    return ColorRGBA(result.r * (1 - wf) + end.r * wf, result.g * (1 - wf) + end.g * wf,
                     result.b * (1 - wf) + end.b * wf, result.a * (1 - wf) + end.a * wf);
}

// Samples the channels a style uses and derives opacity. It then sums the scene's lights into
// diffuse D, specular P and ambient A, adds reflection R, and caps each result channel at 1.
ColorRGBA MaterialX::shadeStyle(SurfaceSample& s, int style, int mask, bool premultiply,
                                bool endPass, double time) const {
    const int o = endPass ? 5 : 0;
    const MaterialChannel& colour = *channels_[o + kColour];
    const auto& specular = static_cast<const MaterialChannelSpecular&>(*channels_[o + kSpecular]);
    const MaterialChannel& bump = *channels_[o + kBump];
    const auto& transparency =
        static_cast<const MaterialChannelTransparency&>(*channels_[o + kTransparency]);
    const MaterialChannel& reflectivity = *channels_[o + kReflectivity];
    const Scene* sc = scene();
    // Lighting applies only when the material responds to it, the style is neither Absolute nor
    // Matte, and the sample lies on a fragment; the hidden-line fill is therefore always unlit.
    bool lit = respondToLighting && style != kMaterialAbsolute && style != kMaterialMatte &&
               s.fragmentIndex >= 0;

    ColorRGBA C(0, 0, 0, 0), R(0, 0, 0, 0);
    bool hasColour = false, hasSpecular = false;
    float S = 0, T = 0;
    double Tamt = 0;
    // T is the transparency channel's sampled alpha; Tamt is its amount, or 0 when the channel is
    // inactive.
    auto sampleTransparency = [&] {
        T = transparency.sample(sc, s, time, lit).a;
        Tamt = transparency.active ? transparency.amount : 0.0;
    };
    switch (style) {
        case kMaterialStandard:
        case kMaterialCartoon:
        case kMaterialWireframe:
        case kMaterialHiddenLine:
        case kMaterialFresnel: {
            bool hiddenFill = style == kMaterialHiddenLine && s.fragmentIndex < 0;
            // Bump is sampled before the other channels, and its returned colour is not kept.
            if (mask & kShadeBump) bump.sample(sc, s, time, lit);
            if (mask & kShadeColour) {
                C = hiddenFill ? hiddenFillColor : colour.sample(sc, s, time, lit);
                hasColour = true;
            }
            // S is the specular alpha. Standard scales it by the colour alpha only when the
            // specular channel has no active layers, while the other styles always do; without the
            // colour bit, C.a is still 0, so their specular is 0.
            if (mask & kShadeSpecular) {
                S = specular.sample(sc, s, time, lit).a;
                hasSpecular = true;
                if (style == kMaterialStandard) {
                    if (specular.activeLayerCount() == 0) S *= C.a;
                } else {
                    S *= C.a;
                }
            }
            if (mask & kShadeColour) {
                // The hidden-line fill takes its opacity from the fill colour and ignores the
                // transparency amount.
                if (hiddenFill) {
                    T = hiddenFillColor.a;
                    Tamt = 0;
                } else {
                    sampleTransparency();
                }
            }
            if (mask & kShadeReflection) R = reflectivity.sample(sc, s, time, lit);
            break;
        }
        case kMaterialAbsolute:
            if (mask & kShadeBump) bump.sample(sc, s, time, lit);
            if (mask & kShadeColour) {
                C = colour.sample(sc, s, time, lit);
                hasColour = true;
                sampleTransparency();
            }
            // The reflection bit without kShadeAll returns the looked-up reflection at once, with
            // no opacity or lighting. Tamt is set here only if the colour bit was also in the
            // mask.
            if ((mask & kShadeReflection) && mask != kShadeAll) {
                // The reflection texture of a bake: a lookup at the pixel.
                R = reflectivity.samplePoint(false, s.screenFootprint[0], s.screenFootprint[1],
                                             time);
                if (Tamt > 0) R = throughTransparency(R, Tamt);
                return R;
            }
            if (mask == kShadeAll) R = reflectivity.sample(sc, s, time, lit);
            break;
        case kMaterialShadowCatcher:
            // ShadowCatcher samples nothing: its colour stays (0, 0, 0, 0) and its alpha comes
            // only from shadows in the light loop.
            hasColour = true;
            Tamt = 1;
            break;
        default:
            break;
    }

    // Opacity.
    float C0 = C.a;
    // Opacity is k = (1 - Tamt) * T: T = 1 with an amount of 0.25 gives 0.75, and with no
    // transparency sampled T stays 0, so k is 0.
    float k = static_cast<float>((1 - Tamt) * T);
    if (hasColour)
        C = C.scaled(k);
    else
        C.a = k;

    // With nothing visible to start from, unlit samples without the reflection bit return
    // transparent black, and so do samples with neither specular nor reflection.
    if (style != kMaterialShadowCatcher && (!hasColour || (C.a <= 0 && R.a <= 0))) {
        if (!lit && !(mask & kShadeReflection)) return ColorRGBA(0, 0, 0, 0);
        if (S == 0 && R.a == 0) return ColorRGBA(0, 0, 0, 0);
    }

    // Without sampled specular, brightness is 0, so sf below is 0 and no highlight is computed.
    double brightness = hasSpecular ? specular.brightness : 0.0;
    double sharpness = hasSpecular ? specular.sharpness : 0.0;
    ColorRGBA D(0, 0, 0, 0), P(0, 0, 0, 0);
    float A[3] = {0, 0, 0};
    double L = 0;
    bool cartoon = style == kMaterialCartoon;
    if (lit && sc != nullptr) {
        bool firstLight = true;
        const ColorRGBA white(1, 1, 1, 1);
        // Each visible light adds to A if it is ambient, or else to D when colour was sampled, and
        // then to P. Ambient lights leave shadow at 0, so they give no highlight.
        for (int i = 0; i < sc->lightCount(); ++i) {
            const DAGNode* node = sc->lightAt(i);
            const ShadingLight* light = node != nullptr ? node->shadingLight() : nullptr;
            if (light == nullptr || !visibleForShading(node)) continue;
            double shadow = 0;
            if (light->shadingLightType() == ShadingLight::kAmbient) {
                if (style != kMaterialShadowCatcher) {
                    ColorRGBA lc = light->shadingColor();
                    float in = static_cast<float>(light->shadingIntensity());
                    A[0] += lc.r * in, A[1] += lc.g * in, A[2] += lc.b * in;
                }
            } else if (hasColour) {
                // A light counts in D only when its shadow factor is above 0. ShadowCatcher adds 1
                // - shadow to alpha for each light below 1, so its alpha grows with the shadow
                // cast on it.
                shadow = light->shadowFactor(s.position, s.normal);
                double d = shadow > 0 ? light->intensityAt(s.position, s.normal) * shadow : 0.0;
                // Cartoon sums intensities into L for the banding below and takes the colour as D
                // from the first non-ambient light.
                if (cartoon) {
                    L += d;
                    if (firstLight) D = C;
                    firstLight = false;
                } else if (style == kMaterialShadowCatcher) {
                    if (shadow < 1) D.a += static_cast<float>(1 - shadow);
                } else if (d > 0) {
                    ColorRGBA lc = light->shadingColor();
                    float df = static_cast<float>(d);
                    // Each light adds its colour times the surface colour times its intensity.
                    D.r += lc.r * C.r * df, D.g += lc.g * C.g * df, D.b += lc.b * C.b * df;
                    D.a += lc.a * C.a * df;
                }
            }
            if (hasSpecular) {
                double sf = shadow * S * brightness;
                if (sf > 0) {
                    ColorRGBA H = light->highlight(s.eyePosition, s.position, s.normal, sharpness,
                                                   cartoon ? &white : nullptr);
                    // Cartoon reads the red of a white highlight as a level and overwrites P
                    // instead of adding to it. A level above 0.25 gives full white, 0.23 to 0.25
                    // gives a soft edge, and below that P keeps its previous value.
                    if (cartoon) {
                        float v = H.r;
                        if (v > 0.25f) {
                            P = white;
                        } else if (v >= 0.23f) {
                            // t runs from 1 at a level of 0.23 to 0 at 0.25: a level of 0.24 with
                            // P.a = 0 gives x = 0.5 S.
                            float t = static_cast<float>(clamp01((0.25 - v) * 50));
                            float x = (t * P.a + (1 - t)) * S;
                            P = ColorRGBA(x, x, x, x);
                        }
                    } else {
                        float f = static_cast<float>(sf);
                        P.r += H.r * f, P.g += H.g * f, P.b += H.b * f, P.a += H.a * f;
                    }
                }
            }
        }
        // After the loop, D takes the colour's opacity as its alpha, except for ShadowCatcher,
        // whose alpha is the summed shadow.
        if (style != kMaterialShadowCatcher) D.a = C.a;
    } else {
        // Unlit: the colour is used as it is, A stays 0 so there is no ambient term, and L is 0.
        D = C;
        L = 0;
    }
    ColorRGBA ambient(C.r * A[0], C.g * A[1], C.b * A[2], 0);

    // D becomes one of three flat tones chosen by the summed intensity L; an unlit sample, with L
    // = 0, gets the full shadow tone.
    if (cartoon) {
        ColorRGBA cb = D;
        if (lit && P.a > 0) {
            // The highlight is the base colour pushed towards white by P.a * brightness: a base
            // red of 0.4 with P.a = 1 and brightness 0.5 gives m = 0.5 and red 0.7.
            float m = static_cast<float>(1 - P.a * brightness);
            P = ColorRGBA(1 - (1 - cb.r) * m, 1 - (1 - cb.g) * m, 1 - (1 - cb.b) * m, cb.a);
        }
        ColorRGBA lt(1 - 0.5f * (1 - cb.r), 1 - 0.5f * (1 - cb.g), 1 - 0.5f * (1 - cb.b), 1);
        // L above 0.76 gives the light tone. From 0.75 to 0.76 the tone blends from the base (u =
        // 1 at 0.75) into it, and from 0.42 to 0.75 the base is kept.
        if (L > 0.76) {
            D = lt;
        } else if (L >= 0.75) {
            float u = static_cast<float>(clamp01((0.76 - L) * 100));
            D = ColorRGBA(lt.r * (1 - u) + cb.r * u, lt.g * (1 - u) + cb.g * u,
                          lt.b * (1 - u) + cb.b * u, (1 - u) + cb.a * u);
        } else if (L >= 0.42) {
            D = cb;
        } else {
            // Below 0.42 the base fades into the shadow tone over 0.02: L = 0.41 gives t = 0.5,
            // and 0.40 or less gives the full shadow tone.
            float t = static_cast<float>(std::min(1.0, (0.42 - L) * 50));
            ColorRGBA dark = cartoonShadowTone(cb);
            D = ColorRGBA(dark.r * t + cb.r * (1 - t), dark.g * t + cb.g * (1 - t),
                          dark.b * t + cb.b * (1 - t), dark.a * t + cb.a * (1 - t));
        }
    }

    ColorRGBA result(0, 0, 0, 0);
    // Diffuse counts only with colour and positive alpha. Outside Cartoon each channel is capped
    // at the surface colour, so lights and ambient never brighten it past that colour.
    if (hasColour && D.a > 0) {
        D.r += ambient.r, D.g += ambient.g, D.b += ambient.b;
        if (!cartoon) {
            D.r = std::min(D.r, C.r);
            D.g = std::min(D.g, C.g);
            D.b = std::min(D.b, C.b);
            D.a = std::min(D.a, 1.0f);
        }
        if (premultiply) D.r *= D.a, D.g *= D.a, D.b *= D.a;
        result = D;
    }
    if (R.a > 0) {
        // The reflection is greyed by the transparency amount and scaled by the colour's original
        // alpha; a C0 of 0 leaves it unscaled.
        if (Tamt > 0) R = throughTransparency(R, Tamt);
        if (C0 != 0) R = R.scaled(C0);
        result.r += R.r, result.g += R.g, result.b += R.b, result.a += R.a;
    }
    if (P.a > 0) {
        // The highlight is scaled by the transparency alpha T and capped at 1 per channel.
        P = ColorRGBA(std::min(P.r * T, 1.0f), std::min(P.g * T, 1.0f), std::min(P.b * T, 1.0f),
                      std::min(P.a * T, 1.0f));
        if (premultiply) P.r *= P.a, P.g *= P.a, P.b *= P.a;
        result.r += P.r, result.g += P.g, result.b += P.b, result.a += P.a;
    }
    // Only the upper bound is clamped, since the three added terms can sum past 1.
    result.r = std::min(result.r, 1.0f);
    result.g = std::min(result.g, 1.0f);
    result.b = std::min(result.b, 1.0f);
    result.a = std::min(result.a, 1.0f);
    return result;
}
