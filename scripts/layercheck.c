/* An empty unit: the layer checks link a whole system library around it. */
int tam_layercheck_unit;
