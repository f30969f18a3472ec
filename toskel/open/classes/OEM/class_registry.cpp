/*
 * The class registry: one row per management class, in registry order.
 *
 * A row holds the class name, the class definition's Oem<X>Init and
 * Oem<X>Uninit and the provider's Me<X>Init and Me<X>Uninit; the row of a
 * class is added together with its class definition and provider.  A class
 * name without a row answers as an unknown class.
 */
#include "oem_classes.h"

const ClassRegistryEntry ClassRegistry[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
