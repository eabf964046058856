/*
	This program suggests what to wear according to the weather.
*/

#include <iostream.h>

void main()
{
	double temperature;	// a double can hold values such as 21.5

	cout << "Enter today's temperature (Celcius):" << endl;
	cin >> temperature;

	if (temperature < 5)
		cout << "Wear a coat today!" << endl;
	else if (temperature > 50)	// else if states a condition of its own
		cout << "Wear nothing today!" << endl;
	else	// else has no condition: it covers every other case
		cout << "Have a nice day!" << endl;
}
