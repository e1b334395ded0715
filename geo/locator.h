// Coordinate texts and Maidenhead locators into longitude and latitude, and back into the
// locator and degrees-minutes-seconds texts. Longitude positive east, latitude positive north.
#pragma once
