#pragma once

#include <QString>

#include <array>
#include <vector>

// The junk of the eating phase: the fixed table of 22 items and their
// scatter over the screen. Positions come from a fixed hash, so one screen
// size always gives the same layout.
namespace Lixo3D {

struct Item {
    QString nome;
    double gb;
    QString icone; // alternatives separated by "|"
};

struct Comida {
    int row = 0;                  // row of the table
    std::array<float, 3> position{};  // scene units
    std::array<float, 3> angles{};  // Euler angles, radians
    float escala = 1;
    float raio = 42;                 // bite radius: 42 x scale
    bool comida = false;
};

const std::vector<Item> &table();

// fract(sin(91.7 n + 1.9) * 43758.5453) in single precision.
float h(int n);

// The items in table order for a W x H screen at depth z. A candidate too
// close to an earlier item or in the top-centre band is redrawn, except at
// the 60th attempt, so every item is placed even on a tiny screen.
std::vector<Comida> espalhar(float W, float H, float z);

} // namespace Lixo3D
