// The open project as the controller link sees it (its folder, its progress window, its
// controller's fieldbus and modules), registered with the link at start-up.
#pragma once

void PrjInstallLinkHooks();
