// A synthetic province of roads, for routes far longer than the demo city allows: a square
// of size x size km with a town every townKm km (a grid of streets with a main street cross,
// a pair of one-way streets and a turn restriction at its main crossing), primary roads
// between neighbouring towns, a trunk road along every fourth row and column of towns and a
// sparse motorway mesh every motorwayKm km with ramps to the trunk roads it crosses.
//
// The network is the map compiler's model, so it is cut into tiles and levels exactly as a
// compiled extract is; qdx_syn_ShortestMetres gives the plain Dijkstra reference over the
// same level-1 links (shortest distance, one-way and turn restrictions respected).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mapc/mapc.h"

struct SynthParams {
    int32_t sizeKm = 600;
    int32_t townKm = 20;
    int32_t motorwayKm = 100;
    double originLon = 110.0, originLat = 30.0;  // south-west corner
};

struct SynthNetwork {
    MapcModel model;
    MapcNetwork net;
    std::vector<MapcPoint> towns;  // town centres (road nodes), row by row
    int32_t townsPerRow = 0;
};

// Builds the model and its network; 0, else non-zero with a message.
int qdx_syn_Build(const SynthParams& p, SynthNetwork* out, std::string* error);
// Writes the map files into folder (made fresh); 0, else non-zero with a message.
int qdx_syn_WriteMap(const SynthNetwork& s, const std::string& folder, std::string* error);
// Shortest distance in metres over the level-1 links from one road node to another
// (positions of nodes of the network), respecting one-ways and turn restrictions; -1 when
// unreachable.
double qdx_syn_ShortestMetres(const SynthNetwork& s, MapcPoint from, MapcPoint to);
