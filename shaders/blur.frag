#version 440
// A Gaussian blur in one pass: the 11 x 11 source pixels around each pixel,
// weighted and normalised. Meant for a source drawn at a fraction of the item's
// size, so the taps stay few.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texel;             // one source pixel, in texture coordinates
    float deviation;        // in source pixels; the taps reach 5, which covers up to 2
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    // A 2-D Gaussian is the product of two 1-D ones: 11 weights, not 121.
    float weights[11];
    float total = 0.0;
    float spread = 2.0 * deviation * deviation;
    for (int i = 0; i < 11; ++i) {
        float d = float(i - 5);
        weights[i] = exp(-d * d / spread);
        total += weights[i];
    }
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            vec2 offset = vec2(float(x - 5), float(y - 5));
            sum += texture(source, qt_TexCoord0 + offset * texel) * (weights[x] * weights[y]);
        }
    }
    fragColor = sum / (total * total) * qt_Opacity;
}
