// The role attributes in force. StartUp copies the colour or the monochrome column in; until
// then the colour column stands, as on the usual display.
#include "screen/colour_scheme.h"

RoleAttributes ColourScheme = ColourSchemeColour;
