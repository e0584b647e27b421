#pragma once
// FUN_MASA: the net mass in kilograms of the current item of the work table
// (alias "euro"), from its quantity MASA and the product's weights: the
// weight of one unit, or, with WAGA_OPA "O", of one package of OP units, in
// which case only a whole number of packages has a mass (else 0). Without a
// weight the quantity stands for the mass. The result is a whole number.
namespace intra {

// The rule on plain numbers, for the item and for the tests.
double net_mass(double quantity, double package_size, double weight, bool weight_per_package);

double FUN_MASA();

}  // namespace intra
