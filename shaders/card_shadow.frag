#version 440
// The soft shadow of a rounded card, worked out from the card's shape: the
// distance to the rounded rectangle, blurred as a Gaussian would blur its edge.
// No offscreen copy of the card is needed.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;              // the item's size, in pixels
    vec4 card;              // the card's rectangle inside the item: x, y, width, height
    float radius;           // the card's corners' radius, in pixels
    float deviation;        // the blur's standard deviation, in pixels
    float darkness;         // the shadow's opacity under the card
};

// Abramowitz and Stegun's approximation of erf, good to 5e-4: plenty for a shadow.
float erfApprox(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    t *= t;
    return s * (1.0 - 1.0 / (t * t));
}

void main()
{
    vec2 p = qt_TexCoord0 * size - (card.xy + card.zw * 0.5);
    vec2 corner = abs(p) - (card.zw * 0.5 - vec2(radius));
    float distance = length(max(corner, 0.0)) + min(max(corner.x, corner.y), 0.0) - radius;
    float coverage = 0.5 - 0.5 * erfApprox(distance / (deviation * 1.41421356));
    fragColor = vec4(0.0, 0.0, 0.0, 1.0) * (coverage * darkness * qt_Opacity);
}
