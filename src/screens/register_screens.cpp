namespace sprinkle {

void registerScreens() {}

}  // namespace sprinkle
