// The geometry records of the help menu, the help topics menu, the two-page help, the help
// topic list and the help topic page. Part of the layout store (lay.h); the values come
// from layouts/tables/help.lay. The picture viewer and the tour keep theirs in
// lay_screens.h.
#pragma once

#include <cstdint>

constexpr int HELP_TOPIC_COUNT = 8;

// Back and map in the title band, then six items: three across and two down in landscape,
// two across and three down in portrait.
struct HelpMenuGeometry {
    int16_t backButtonX, backButtonY;
    int16_t mapButtonX, mapButtonY;
    int16_t helpPagesItemX, helpPagesItemY;
    int16_t helpTourItemX, helpTourItemY;
    int16_t helpTopicsItemX, helpTopicsItemY;
    int16_t aboutItemX, aboutItemY;
    int16_t topicListItemX, topicListItemY;
    int16_t emptySlotX, emptySlotY;
};

// The same grid with the four topics of the picture viewer and two empty slots.
struct HelpTopicsGeometry {
    int16_t backButtonX, backButtonY;
    int16_t mapButtonX, mapButtonY;
    int16_t mapBrowseTopicX, mapBrowseTopicY;
    int16_t mainMapTopicX, mainMapTopicY;
    int16_t mainMenuTopicX, mainMenuTopicY;
    int16_t navigationMenuTopicX, navigationMenuTopicY;
    int16_t emptySlot1X, emptySlot1Y;
    int16_t emptySlot2X, emptySlot2Y;
};

// The two-page help and the help topic page: map and back, the page buttons at the
// bottom right and the page picture under the title band.
struct HelpPagesGeometry {
    int16_t mapButtonX, mapButtonY;
    int16_t backButtonX, backButtonY;
    int16_t previousPageButtonX, previousPageButtonY;
    int16_t nextPageButtonX, nextPageButtonY;
    int16_t pagePictureX, pagePictureY;
};

struct HelpTopicPageGeometry {
    int16_t mapButtonX, mapButtonY;
    int16_t backButtonX, backButtonY;
    int16_t previousPageButtonX, previousPageButtonY;
    int16_t nextPageButtonX, nextPageButtonY;
    int16_t pagePictureX, pagePictureY;
};

// The topic list: eight topics in two pages; the topics of the second page take the rows
// of the first page's (in 240x400 the first page holds six, the second two).
struct HelpTopicListGeometry {
    int16_t mapButtonX, mapButtonY;
    int16_t backButtonX, backButtonY;
    int16_t previousPageButtonX, previousPageButtonY;
    int16_t nextPageButtonX, nextPageButtonY;
    int16_t topicX[HELP_TOPIC_COUNT], topicY[HELP_TOPIC_COUNT];
};
